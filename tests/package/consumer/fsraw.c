/* Prints the bytes of /index.html from the header-less image. */
#include <stdio.h>

#include "vorn/apps/fs.h"

extern const struct fsdata_file file__index_html[];

int main(void)
{
  fwrite(file__index_html->data, 1, (size_t)file__index_html->len, stdout);
  return 0;
}
