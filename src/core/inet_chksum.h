#ifndef VORN_CORE_INET_CHKSUM_H
#define VORN_CORE_INET_CHKSUM_H

#include "vorn/arch.h"
#include "vorn/pbuf.h"

namespace vorn::core {

// One's complement sum of the Internet checksum (RFC 1071). Each pair of
// bytes is a word whose low-order byte is the first byte, whatever the host's
// byte order. A count of 0 or less gives 0.
u16_t vorn_standard_chksum(const void *dataptr, int len);

// The complemented sum; one call covers at most 65535 bytes.
u16_t inet_chksum(const void *dataptr, u16_t len);

// The checksums below are complemented sums in the byte order of
// vorn_standard_chksum: stored low-order byte first, they form the checksum
// field. A chain's bytes are its buffers' len bytes; tot_len is not read.

// Checksum of the bytes of a packet-buffer chain, as if they were contiguous.
u16_t vorn_inet_chksum_pbuf(const struct vorn_pbuf *p);

// Checksum of the chain behind the IPv4 pseudo header (RFC 768, RFC 793):
// the 4-byte addresses src and dest as on the wire, proto and proto_len.
u16_t vorn_inet_chksum_pseudo(const struct vorn_pbuf *p, u8_t proto, u16_t proto_len, const u8_t *src,
                              const u8_t *dest);
// As above over only the first chksum_len bytes of the chain (all of them if
// it has fewer), as UDP-Lite needs (RFC 3828); proto_len stays the whole length.
u16_t vorn_inet_chksum_pseudo_partial(const struct vorn_pbuf *p, u8_t proto, u16_t proto_len, u16_t chksum_len,
                                      const u8_t *src, const u8_t *dest);

// Checksum of the chain behind the IPv6 pseudo header (RFC 8200 section 8.1):
// the 16-byte addresses src and dest as on the wire, next header proto and
// the upper-layer length proto_len.
u16_t vorn_ip6_chksum_pseudo(const struct vorn_pbuf *p, u8_t proto, u32_t proto_len, const u8_t *src, const u8_t *dest);
// As above over only the first chksum_len bytes of the chain (all of them if
// it has fewer).
u16_t vorn_ip6_chksum_pseudo_partial(const struct vorn_pbuf *p, u8_t proto, u32_t proto_len, u16_t chksum_len,
                                     const u8_t *src, const u8_t *dest);

// Copies len bytes from src to dst (which must not overlap) and returns
// their vorn_standard_chksum.
u16_t vorn_chksum_copy(void *dst, const void *src, u16_t len);

} // namespace vorn::core

#endif
