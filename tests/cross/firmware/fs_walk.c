/* Walks the generated file system from FS_ROOT on the target and writes every
 * record for the test driver:
 *
 *   file <name> <len> <flags> <FNV-1a of the served bytes> <checksum rows>
 *   data <served bytes in hex, at most 32 a line>      (as many as needed)
 *   end <records walked> <FS_NUMFILES>
 *
 * <checksum rows> is "-" without them, else "<rows> ok" when every row's sum,
 * computed here, matches the bytes it covers and the rows cover the served
 * bytes in order, "<rows> bad" when not. */
#include "board.h"

#include "fsdata.c"

static char line[80];

static char *put_text(char *at, const char *text)
{
  while (*text != '\0') {
    *at++ = *text++;
  }
  return at;
}

static char *put_hex(char *at, unsigned long value, int digits)
{
  static const char hex[] = "0123456789abcdef";
  int i;
  for (i = digits - 1; i >= 0; i--) {
    at[i] = hex[value & 0xf];
    value >>= 4;
  }
  return at + digits;
}

static char *put_decimal(char *at, unsigned long value)
{
  char digits[12];
  int n = 0;
  do {
    digits[n++] = (char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) {
    *at++ = digits[--n];
  }
  return at;
}

static char *put_flags(char *at, unsigned flags)
{
  static const struct {
    unsigned value;
    const char *name;
  } known[] = {
      {FS_FILE_FLAGS_HEADER_INCLUDED, "FS_FILE_FLAGS_HEADER_INCLUDED"},
      {FS_FILE_FLAGS_HEADER_PERSISTENT, "FS_FILE_FLAGS_HEADER_PERSISTENT"},
      {FS_FILE_FLAGS_HEADER_HTTPVER_1_1, "FS_FILE_FLAGS_HEADER_HTTPVER_1_1"},
      {FS_FILE_FLAGS_SSI, "FS_FILE_FLAGS_SSI"},
  };
  const char *sep = "";
  unsigned i;
  if (flags == 0) {
    return put_text(at, "0");
  }
  for (i = 0; i < sizeof(known) / sizeof(known[0]); i++) {
    if (flags & known[i].value) {
      at = put_text(put_text(at, sep), known[i].name);
      sep = "|";
      flags &= ~known[i].value;
    }
  }
  if (flags != 0) {
    at = put_hex(put_text(put_text(at, sep), "0x"), flags, 2);
  }
  return at;
}

static unsigned long fnv1a(const unsigned char *bytes, int len)
{
  unsigned long hash = 2166136261UL;
  int i;
  for (i = 0; i < len; i++) {
    hash = ((hash ^ bytes[i]) * 16777619UL) & 0xffffffffUL;
  }
  return hash;
}

#if HTTPD_PRECALCULATED_CHECKSUM
/* The one's complement sum, the first byte of each pair the low one. */
static unsigned short ones_complement_sum(const unsigned char *bytes, unsigned len)
{
  unsigned long sum = 0;
  unsigned i;
  for (i = 0; i + 1 < len; i += 2) {
    sum += (unsigned long)bytes[i] | ((unsigned long)bytes[i + 1] << 8);
  }
  if (len % 2 != 0) {
    sum += bytes[len - 1];
  }
  sum = (sum >> 16) + (sum & 0xffff);
  sum = (sum >> 16) + (sum & 0xffff);
  return (unsigned short)sum;
}

static int rows_match(const struct fsdata_file *f)
{
  unsigned long next = 0;
  int i;
  for (i = 0; i < f->chksum_count; i++) {
    const struct fsdata_chksum *row = &f->chksum[i];
    if (row->offset != next || row->offset + row->len > (unsigned long)f->len ||
        ones_complement_sum(f->data + row->offset, row->len) != row->chksum) {
      return 0;
    }
    next += row->len;
  }
  return next == (unsigned long)f->len;
}
#endif

static void put_record(const struct fsdata_file *f)
{
  char *at;
  int i;

  board_puts("file ");
  board_puts((const char *)f->name);
  at = put_decimal(put_text(line, " "), (unsigned long)f->len);
  at = put_flags(put_text(at, " "), f->flags);
  at = put_hex(put_text(at, " "), fnv1a(f->data, f->len), 8);
#if HTTPD_PRECALCULATED_CHECKSUM
  at = put_decimal(put_text(at, " "), f->chksum_count);
  at = put_text(at, rows_match(f) ? " ok\n" : " bad\n");
#else
  at = put_text(at, " -\n");
#endif
  *at = '\0';
  board_puts(line);
  for (i = 0; i < f->len; i += 32) {
    int n = f->len - i < 32 ? f->len - i : 32;
    int k;
    at = put_text(line, "data ");
    for (k = 0; k < n; k++) {
      at = put_hex(at, f->data[i + k], 2);
    }
    at = put_text(at, "\n");
    *at = '\0';
    board_puts(line);
  }
}

int main(void)
{
  const struct fsdata_file *f;
  unsigned long walked = 0;
  char *at;

  for (f = FS_ROOT; f != NULL; f = f->next) {
    put_record(f);
    walked++;
  }
  at = put_decimal(put_text(line, "end "), walked);
  at = put_decimal(put_text(at, " "), FS_NUMFILES);
  at = put_text(at, "\n");
  *at = '\0';
  board_puts(line);
  return 0;
}
