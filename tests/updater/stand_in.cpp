// A small program standing in for orbelanto in the updater's tests, built as
// an "old" and a "new" one. Started, it records "<version> <its argv[0]>" in
// "marker" beside itself, then keeps running while "hold" lies there.

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int, char** argv) {
  const std::string self = argv[0];
  const size_t slash = self.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
  const std::string marker = folder + "/marker";
  if (FILE* out = std::fopen((marker + ".part").c_str(), "w")) {
    std::fprintf(out, "%s %s\n", STAND_IN_VERSION, self.c_str());
    std::fclose(out);
    std::rename((marker + ".part").c_str(), marker.c_str());
  }
  while (::access((folder + "/hold").c_str(), F_OK) == 0) ::usleep(20000);
  return 0;
}
