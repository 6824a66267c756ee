/* Serves the generated file system over HTTP the way the server does for files
 * with a pre-built header: the served bytes go out as they are. Listens on
 * 127.0.0.1 on a port the system picks, prints "port N", and stops by itself
 * after the given number of requests or seconds.
 *
 * usage: fs_serve REQUESTS SECONDS
 *
 * A missing file gets the record /404.html; "/" means /index.html. A connection
 * stays open only where the record's header promises it (HTTP/1.1 with a
 * content length) and the client asked for HTTP/1.1.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fsdata.c"

#define KEEP_ALIVE_FLAGS (FS_FILE_FLAGS_HEADER_PERSISTENT | FS_FILE_FLAGS_HEADER_HTTPVER_1_1)

static const struct fsdata_file *find(const char *name)
{
  const struct fsdata_file *f;
  for (f = FS_ROOT; f != NULL; f = f->next) {
    if (strcmp((const char *)f->name, name) == 0) {
      return f;
    }
  }
  return NULL;
}

static int hex_value(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* Decodes %XX in place and cuts off a query. */
static void decode_path(char *path)
{
  char *in = path;
  char *out = path;
  while (*in != 0 && *in != '?') {
    if (in[0] == '%' && hex_value(in[1]) >= 0 && hex_value(in[2]) >= 0) {
      *out++ = (char)(hex_value(in[1]) * 16 + hex_value(in[2]));
      in += 3;
    } else {
      *out++ = *in++;
    }
  }
  *out = 0;
}

static int send_all(int fd, const unsigned char *p, size_t n)
{
  while (n > 0) {
    ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
    if (w <= 0) {
      return 0;
    }
    p += w;
    n -= (size_t)w;
  }
  return 1;
}

/* Answers one request held in req; returns 1 to keep the connection. */
static int answer(int fd, char *req)
{
  static const char no_404[] = "HTTP/1.0 404 File not found\r\n\r\n";
  char *path = strchr(req, ' ');
  char *version;
  const struct fsdata_file *f;
  int http11;

  if (strncmp(req, "GET ", 4) != 0 || path == NULL) {
    return 0;
  }
  path++;
  version = strchr(path, ' ');
  if (version == NULL) {
    return 0;
  }
  *version++ = 0;
  http11 = strncmp(version, "HTTP/1.1\r\n", 10) == 0;
  decode_path(path);
  f = find(strcmp(path, "/") == 0 ? "/index.html" : path);
  if (f == NULL) {
    f = find("/404.html");
  }
  fprintf(stderr, "fs_serve: GET %s -> %s\n", path, f != NULL ? (const char *)f->name : "-");
  if (f == NULL) {
    send_all(fd, (const unsigned char *)no_404, sizeof(no_404) - 1);
    return 0;
  }
  if (!send_all(fd, f->data, (size_t)f->len)) {
    return 0;
  }
  return http11 && (f->flags & KEEP_ALIVE_FLAGS) == KEEP_ALIVE_FLAGS;
}

/* Waits for a complete request head on fd; gives up when a new connection is
 * waiting instead, since then the client has left this one. Returns its length
 * with the end marker, or 0. */
static size_t read_request(int fd, int listener, char *buf, size_t size, size_t *have)
{
  for (;;) {
    struct pollfd p[2];
    char *end;
    ssize_t r;

    buf[*have] = 0;
    end = strstr(buf, "\r\n\r\n");
    if (end != NULL) {
      return (size_t)(end - buf) + 4;
    }
    if (*have + 1 >= size) {
      return 0;
    }
    p[0].fd = fd;
    p[0].events = POLLIN;
    p[1].fd = listener;
    p[1].events = POLLIN;
    if (poll(p, 2, -1) < 0) {
      return 0;
    }
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      return 0; /* only the listener is ready */
    }
    r = recv(fd, buf + *have, size - 1 - *have, 0);
    if (r <= 0) {
      return 0;
    }
    *have += (size_t)r;
  }
}

int main(int argc, char **argv)
{
  const struct fsdata_file *f;
  struct sockaddr_in addr;
  socklen_t addr_len = sizeof(addr);
  int listener;
  int limit;
  int served = 0;

  if (argc != 3 || (limit = atoi(argv[1])) <= 0 || atoi(argv[2]) <= 0) {
    fprintf(stderr, "usage: fs_serve REQUESTS SECONDS\n");
    return 2;
  }
  for (f = FS_ROOT; f != NULL; f = f->next) {
    if (!(f->flags & FS_FILE_FLAGS_HEADER_INCLUDED)) {
      fprintf(stderr, "fs_serve: %s has no pre-built header\n", (const char *)f->name);
      return 2;
    }
  }
  alarm((unsigned)atoi(argv[2])); /* the hard stop, whatever the client does */

  listener = socket(AF_INET, SOCK_STREAM, 0);
  memset(&addr, 0, sizeof(addr));
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (listener < 0 || bind(listener, (struct sockaddr *)&addr, sizeof(addr)) != 0 ||
      listen(listener, 8) != 0 ||
      getsockname(listener, (struct sockaddr *)&addr, &addr_len) != 0) {
    perror("fs_serve");
    return 1;
  }
  printf("port %d\n", ntohs(addr.sin_port));
  fflush(stdout);

  while (served < limit) {
    char buf[8192];
    size_t have = 0;
    int fd = accept(listener, NULL, NULL);
    if (fd < 0) {
      perror("fs_serve: accept");
      return 1;
    }
    while (served < limit) {
      size_t used = read_request(fd, listener, buf, sizeof(buf), &have);
      int keep;
      if (used == 0) {
        break;
      }
      keep = answer(fd, buf);
      served++;
      memmove(buf, buf + used, have - used);
      have -= used;
      if (!keep) {
        break;
      }
    }
    shutdown(fd, SHUT_WR);
    close(fd);
  }
  close(listener);
  return 0;
}
