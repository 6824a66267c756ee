/* Stored bytes of files compressed as zlib streams by libdeflate, each file
 * kept raw when that is not smaller: the peer of "wendrel -defl" in
 * bench/deflate.sh. Prints "<stored bytes> <files compressed> <raw bytes>".
 *
 * usage: libdeflate_sizes LEVEL FILE...
 */
#include <libdeflate.h>
#include <stdio.h>
#include <stdlib.h>

/* The whole file in a malloc'ed buffer; *size gets its length. */
static unsigned char *read_all(const char *path, size_t *size)
{
  FILE *f = fopen(path, "rb");
  unsigned char *data = NULL;
  long n;
  if (f == NULL || fseek(f, 0, SEEK_END) != 0 || (n = ftell(f)) < 0 || fseek(f, 0, SEEK_SET) != 0 ||
      (data = malloc((size_t)n + 1)) == NULL || fread(data, 1, (size_t)n, f) != (size_t)n) {
    perror(path);
    exit(1);
  }
  fclose(f);
  *size = (size_t)n;
  return data;
}

int main(int argc, char **argv)
{
  struct libdeflate_compressor *c;
  unsigned long long stored = 0, raw = 0;
  int compressed = 0, level, i;

  if (argc < 3 || (level = atoi(argv[1])) < 1 || level > 12) {
    fprintf(stderr, "usage: libdeflate_sizes LEVEL FILE...\n");
    return 2;
  }
  c = libdeflate_alloc_compressor(level);
  if (c == NULL) {
    fprintf(stderr, "libdeflate_alloc_compressor failed\n");
    return 1;
  }
  for (i = 2; i < argc; i++) {
    size_t size, out_size;
    unsigned char *data = read_all(argv[i], &size);
    unsigned char *out = malloc(libdeflate_zlib_compress_bound(c, size));
    if (out == NULL) {
      perror("malloc");
      return 1;
    }
    out_size = libdeflate_zlib_compress(c, data, size, out, libdeflate_zlib_compress_bound(c, size));
    if (out_size != 0 && out_size < size) {
      stored += out_size;
      compressed++;
    } else {
      stored += size;
    }
    raw += size;
    free(out);
    free(data);
  }
  libdeflate_free_compressor(c);
  printf("%llu %d %llu\n", stored, compressed, raw);
  return 0;
}
