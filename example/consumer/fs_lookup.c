/* A minimal file-system module: the generated file is compiled into it, and
   a file is found by its name through the list that starts at FS_ROOT. */
#include <string.h>

#include "fs_lookup.h"

#include "fsdata.c"

const unsigned char *fs_lookup(const char *name, int *len)
{
  const struct fsdata_file *f;
  for (f = FS_ROOT; f != NULL; f = f->next) {
    /* The name is stored with its leading "/", as in "/img/logo.png". */
    if (strcmp((const char *)f->name, name) == 0) {
      *len = f->len;
      return f->data;
    }
  }
  return NULL;
}
