// Joining a directory and a relative path.
#pragma once

namespace talvo {

// Joins dir and path with one '/', stepping up the directory for each leading
// "../" (or "..\", "..:") of the path. An empty or null dir gives the path, an
// empty or null path the dir. dest must hold strlen(dir) + strlen(path) + 2
// bytes. Answers dest.
char* pathjoin(char* dest, const char* dir, const char* path);

}  // namespace talvo
