/* Lists the generated file system: name, length and flags of every file (the
   flag values of the test header, 0x10 to 0x80). */
#include <stdio.h>

#include "vorn/apps/fs.h"
#include "fsdata.c"

int main(void)
{
  for (const struct fsdata_file *f = FS_ROOT; f != NULL; f = f->next) {
    printf("%s %d 0x%02x\n", (const char *)f->name, f->len, (unsigned)f->flags);
  }
  printf("files: %d\n", FS_NUMFILES);
  return 0;
}
