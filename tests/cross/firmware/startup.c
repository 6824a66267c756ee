/* The least a Cortex-M needs to reach main(): the vector table, .data and .bss
 * set up, and semihosting calls for the console and for ending the run. */
#include "board.h"

extern unsigned int _sidata[], _sdata[], _edata[], _sbss[], _ebss[], _estack[];

int main(void);

enum {
  SYS_WRITE0 = 0x04,
  SYS_EXIT = 0x18,
  /* The reasons SYS_EXIT takes; qemu turns any but the first into status 1. */
  ADP_STOPPED_APPLICATION_EXIT = 0x20026,
  ADP_STOPPED_RUN_TIME_ERROR = 0x20023
};

static int semihost(int op, const void *arg)
{
  register int r0 __asm__("r0") = op;
  register const void *r1 __asm__("r1") = arg;
  __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
  return r0;
}

void board_puts(const char *text)
{
  semihost(SYS_WRITE0, text);
}

void board_exit(int ok)
{
  semihost(SYS_EXIT, (const void *)(ok ? ADP_STOPPED_APPLICATION_EXIT : ADP_STOPPED_RUN_TIME_ERROR));
  for (;;) {
  }
}

static void fault_handler(void)
{
  board_puts("fault\n");
  board_exit(0);
}

void reset_handler(void)
{
  unsigned int *from = _sidata;
  unsigned int *to = _sdata;
  while (to < _edata) {
    *to++ = *from++;
  }
  for (to = _sbss; to < _ebss; to++) {
    *to = 0;
  }
  board_exit(main() == 0);
}

/* Initial stack, reset, then NMI, hard fault and the other faults. */
__attribute__((section(".vectors"), used)) static void (*const vectors[16])(void) = {
    (void (*)(void))_estack, reset_handler, fault_handler, fault_handler, fault_handler,
    fault_handler, fault_handler,
};
