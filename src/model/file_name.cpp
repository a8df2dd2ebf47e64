#include "model/file_name.h"

#include <cstring>

void FileNamePrintOut(char* out, const char* path) {
  const std::size_t length = std::strlen(path);
  if (length < 37) {
    std::memcpy(out, path, length + 1);
    return;
  }
  // The file name is what follows the last backslash or slash (searched down to the second character).
  std::size_t start = 0;
  for (std::size_t i = length - 1; i >= 1; --i) {
    if (path[i] == '\\' || path[i] == '/') {
      start = i + 1;
      break;
    }
  }
  const char* name = path + start;
  const std::size_t n = length - start;
  if (n >= 33) {
    std::memcpy(out, name, 29);
    std::memcpy(out + 29, "...", 4);
    return;
  }
  const std::size_t head = 32 - n;
  const char separator = start > 0 ? path[start - 1] : '/';
  std::memcpy(out, path, head);
  std::memcpy(out + head, "...", 3);
  out[head + 3] = separator;
  std::memcpy(out + head + 4, name, n + 1);
}

std::string fileNamePrintOut(const std::string& path) {
  char out[37];
  FileNamePrintOut(out, path.c_str());
  return out;
}
