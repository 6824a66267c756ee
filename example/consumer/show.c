/* Writes what the server would send for one file: show /index.html */
#include <stdio.h>

#include "fs_lookup.h"

int main(int argc, char **argv)
{
  const unsigned char *bytes;
  int len = 0;
  if (argc != 2) {
    fprintf(stderr, "usage: show <name>\n");
    return 2;
  }
  bytes = fs_lookup(argv[1], &len);
  if (bytes == NULL) {
    fprintf(stderr, "%s: no such file\n", argv[1]);
    return 1;
  }
  return fwrite(bytes, 1, (size_t)len, stdout) == (size_t)len ? 0 : 1;
}
