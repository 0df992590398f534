#pragma once

namespace accessibility {

// Gives the window's own widgets their accessible objects, which carry them
// to the platform's screen-reader bridge. Call it before the window is
// built: an object once made for a widget stays. Calling it again does
// nothing.
void installAccessibility();

}  // namespace accessibility
