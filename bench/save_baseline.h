// The yardstick of saving: the same bytes written the plain safe way, with
// the same fsync the save engine does before a file takes its name.
#pragma once

#include <string>
#include <vector>

// Milliseconds to write `bytes` as the file at `path`: a temporary beside it
// written in pieces of 1 MB, fsync'ed, closed and renamed over `path`.
// Negative when a step fails.
double msEscrituraSencilla(const std::vector<char>& bytes, const std::string& path);
