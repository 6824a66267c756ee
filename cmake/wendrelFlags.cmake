# Warnings and sanitizer settings, the one source for the tool's build and the
# fuzz project: each target links wendrel_flags, which adds the sanitizers
# when WENDREL_SANITIZE is on.
set(WENDREL_WARNINGS -Wall -Wextra)
set(WENDREL_SANITIZE_COMPILE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
set(WENDREL_SANITIZE_LINK -fsanitize=address,undefined)

add_library(wendrel_flags INTERFACE)
target_compile_options(wendrel_flags INTERFACE ${WENDREL_WARNINGS})
if(WENDREL_SANITIZE)
  target_compile_options(wendrel_flags INTERFACE ${WENDREL_SANITIZE_COMPILE})
  target_link_options(wendrel_flags INTERFACE ${WENDREL_SANITIZE_LINK})
endif()
