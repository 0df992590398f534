#pragma once

#include <cstdio>
#include <string_view>

namespace trekkomat::cli {

// Readies `stream` for lines of text and returns the line end to write: the
// stream then takes bytes as they are, since a stream's own translation of
// line ends costs more than drawing millions of series does. Each platform
// in a file of its own.
std::string_view prepareTextLines(std::FILE* stream);

// Readies `stream` for reading bytes as they are and returns its file
// descriptor, which is read instead of the stream: a file of series read
// back holds its own line ends, Windows' text mode would also end the input
// early at a Ctrl-Z, and Qt on Windows takes the end of a piped stream for a
// read error once the stream has reached it.
int prepareBytesIn(std::FILE* stream);

// Whether `stream` goes to a terminal, where a person watches it.
bool isTerminal(std::FILE* stream);

}  // namespace trekkomat::cli
