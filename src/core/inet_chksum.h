#ifndef VORN_CORE_INET_CHKSUM_H
#define VORN_CORE_INET_CHKSUM_H

#include "vorn/arch.h"

// One's complement sum of the Internet checksum (RFC 1071). Each pair of
// bytes is a word whose low-order byte is the first byte, whatever the host's
// byte order. A count of 0 or less gives 0.
u16_t vorn_standard_chksum(const void *dataptr, int len);

// The complemented sum; one call covers at most 65535 bytes.
u16_t inet_chksum(const void *dataptr, u16_t len);

#endif
