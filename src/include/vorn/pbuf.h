#ifndef VORN_PBUF_H
#define VORN_PBUF_H

#include "vorn/arch.h"

/* One buffer of a packet held as a chain: the packet's bytes are the
 * payloads of the buffers in order, following next until it is null. */
struct vorn_pbuf {
  struct vorn_pbuf *next; /* the following buffer, or null */
  void *payload;          /* this buffer's bytes */
  u16_t tot_len;          /* bytes in this buffer and all that follow it */
  u16_t len;              /* bytes in this buffer */
};

#endif /* VORN_PBUF_H */
