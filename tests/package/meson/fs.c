/* The file-system module of a firmware: it compiles the generated file. */
#include "vorn/apps/fs.h"
#include "fsdata.inc"

const struct fsdata_file *fs_root(void)
{
  return FS_ROOT;
}
