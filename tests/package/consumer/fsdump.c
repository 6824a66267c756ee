/* Lists the generated file system: name, length and flags of every file. */
#include <stdio.h>

#include "vorn/apps/fs.h"
#include "fsdata.c"

int main(void)
{
  for (const struct fsdata_file *f = FS_ROOT; f != NULL; f = f->next) {
    printf("%s %d %d\n", (const char *)f->name, f->len, f->flags);
  }
  printf("files: %d\n", FS_NUMFILES);
  return 0;
}
