#pragma once

#include <QApplication>

#include <exception>

// The application object: carries the title derived from the program file's
// name, and turns any exception that escapes an event handler into the error
// box, after which the program goes on.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error box for an exception caught anywhere in the window.
    static void reportException(std::exception_ptr error);
};

// Wraps a handler so that an exception escaping it reaches the error box
// instead of unwinding through the toolkit.
template <class Object, class Handler>
auto guarded(Object* object, Handler handler) {
    return [object, handler](auto&&...) {
        try {
            (object->*handler)();
        } catch (...) {
            Application::reportException(std::current_exception());
        }
    };
}
