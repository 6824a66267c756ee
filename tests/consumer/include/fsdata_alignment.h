#ifndef FSDATA_ALIGNMENT_H
#define FSDATA_ALIGNMENT_H

/* Alignment "by include": every data array starts on this boundary. Larger than
   any alignment the compilers give a byte array by themselves. */
#define FSDATA_ALIGNMENT_BYTES 64

/* fsdata.c has already given both an empty default. */
#undef FSDATA_ALIGN_PRE
#undef FSDATA_ALIGN_POST

#if defined(__GNUC__) || defined(__clang__)
#define FSDATA_ALIGN_PRE __attribute__((aligned(FSDATA_ALIGNMENT_BYTES)))
#define FSDATA_ALIGN_POST __attribute__((aligned(FSDATA_ALIGNMENT_BYTES)))
#else
#error "fsdata_alignment.h: no alignment attribute known for this compiler"
#endif

#endif /* FSDATA_ALIGNMENT_H */
