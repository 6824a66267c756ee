/* Serves the generated file system over HTTP the way the server does for files
 * with a pre-built header: the served bytes go out as they are. Listens on
 * 127.0.0.1 on a port the system picks (or the given one, so that a browser
 * meets a rebuilt file system at the same origin), prints "port N", and stops
 * by itself after the given number of requests or seconds.
 *
 * usage: fs_serve REQUESTS SECONDS [PORT]
 *
 * A missing file gets the record /404.html, whose header carries the 404 status
 * line, as an embedded server sends it; "/" means /index.html. A connection
 * stays open only where the record's header promises it (HTTP/1.1 with a
 * content length) and the client asked for HTTP/1.1; otherwise the end of the
 * connection ends the body. Several connections are served side by side, as a
 * browser opens them.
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

#define MAX_CLIENTS 16
#define REQUEST_MAX 8192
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

struct client {
  int fd;      /* -1: a free slot */
  int closing; /* the last response is out and our side shut: reading until the peer closes */
  size_t have; /* bytes of an unanswered request in buf */
  char buf[REQUEST_MAX];
};

static void drop(struct client *c)
{
  close(c->fd);
  c->fd = -1;
}

/* Ends our side after a response without keep-alive. Closing at once could
 * reset the connection over bytes the client still sends and so destroy the
 * response before it is read; the peer's close ends it instead. */
static void finish(struct client *c)
{
  shutdown(c->fd, SHUT_WR);
  c->closing = 1;
}

/* Reads what the client sent and answers every complete request head in it;
 * counts the answers in *served, up to limit. */
static void on_readable(struct client *c, int *served, int limit)
{
  char *end;
  ssize_t r;

  if (c->closing) {
    char scratch[4096];
    if (recv(c->fd, scratch, sizeof(scratch), 0) <= 0) {
      drop(c);
    }
    return;
  }
  r = recv(c->fd, c->buf + c->have, sizeof(c->buf) - 1 - c->have, 0);
  if (r <= 0) {
    drop(c);
    return;
  }
  c->have += (size_t)r;
  c->buf[c->have] = 0;
  while (*served < limit && (end = strstr(c->buf, "\r\n\r\n")) != NULL) {
    size_t used = (size_t)(end - c->buf) + 4;
    int keep = answer(c->fd, c->buf);
    (*served)++;
    memmove(c->buf, c->buf + used, c->have - used + 1);
    c->have -= used;
    if (!keep) {
      finish(c);
      return;
    }
  }
  if (c->have + 1 >= sizeof(c->buf)) {
    drop(c); /* a request head that does not fit */
  }
}

static int open_listener(int port)
{
  struct sockaddr_in addr;
  socklen_t addr_len = sizeof(addr);
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  int reuse = 1;

  memset(&addr, 0, sizeof(addr));
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons((unsigned short)port);
  /* The port of a server just stopped, its connections still closing. */
  if (listener >= 0) {
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
  }
  if (listener < 0 || bind(listener, (struct sockaddr *)&addr, sizeof(addr)) != 0 ||
      listen(listener, MAX_CLIENTS) != 0 ||
      getsockname(listener, (struct sockaddr *)&addr, &addr_len) != 0) {
    perror("fs_serve");
    return -1;
  }
  printf("port %d\n", ntohs(addr.sin_port));
  fflush(stdout);
  return listener;
}

static int free_slot(const struct client *clients)
{
  int i;
  for (i = 0; i < MAX_CLIENTS; i++) {
    if (clients[i].fd < 0) {
      return i;
    }
  }
  return -1;
}

int main(int argc, char **argv)
{
  static struct client clients[MAX_CLIENTS];
  const struct fsdata_file *f;
  int listener;
  int limit;
  int served = 0;
  int i;

  if ((argc != 3 && argc != 4) || (limit = atoi(argv[1])) <= 0 || atoi(argv[2]) <= 0) {
    fprintf(stderr, "usage: fs_serve REQUESTS SECONDS [PORT]\n");
    return 2;
  }
  for (f = FS_ROOT; f != NULL; f = f->next) {
    if (!(f->flags & FS_FILE_FLAGS_HEADER_INCLUDED)) {
      fprintf(stderr, "fs_serve: %s has no pre-built header\n", (const char *)f->name);
      return 2;
    }
  }
  alarm((unsigned)atoi(argv[2])); /* the hard stop, whatever the client does */
  listener = open_listener(argc == 4 ? atoi(argv[3]) : 0);
  if (listener < 0) {
    return 1;
  }
  for (i = 0; i < MAX_CLIENTS; i++) {
    clients[i].fd = -1;
  }

  while (served < limit) {
    struct pollfd p[MAX_CLIENTS + 1];
    int slot = free_slot(clients);
    p[MAX_CLIENTS].fd = slot >= 0 ? listener : -1; /* no accept while every slot is taken */
    p[MAX_CLIENTS].events = POLLIN;
    for (i = 0; i < MAX_CLIENTS; i++) {
      p[i].fd = clients[i].fd;
      p[i].events = POLLIN;
    }
    if (poll(p, MAX_CLIENTS + 1, -1) < 0) {
      perror("fs_serve: poll");
      return 1;
    }
    for (i = 0; i < MAX_CLIENTS && served < limit; i++) {
      if (clients[i].fd >= 0 && (p[i].revents & (POLLIN | POLLHUP | POLLERR))) {
        on_readable(&clients[i], &served, limit);
      }
    }
    if (slot >= 0 && (p[MAX_CLIENTS].revents & POLLIN)) {
      int fd = accept(listener, NULL, NULL);
      if (fd < 0) {
        perror("fs_serve: accept");
        return 1;
      }
      clients[slot].fd = fd;
      clients[slot].closing = 0;
      clients[slot].have = 0;
    }
  }
  for (i = 0; i < MAX_CLIENTS; i++) {
    if (clients[i].fd >= 0) {
      shutdown(clients[i].fd, SHUT_WR);
      close(clients[i].fd);
    }
  }
  close(listener);
  return 0;
}
