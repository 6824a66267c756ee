#ifndef BOARD_H
#define BOARD_H

/* Console and end of run through semihosting (startup.c). */
void board_puts(const char *text);
void board_exit(int ok) __attribute__((noreturn));

#endif /* BOARD_H */
