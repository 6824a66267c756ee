# Warnings and sanitizer settings, the one source for the tool's build and the
# fuzz project: each target links wendrel_flags, which adds the sanitizers
# when WENDREL_SANITIZE is on.
if(MSVC)
  # The sources are UTF-8; standard C++ as GCC and Clang take it.
  set(WENDREL_WARNINGS /W4 /utf-8 /permissive- /Zc:__cplusplus)
else()
  set(WENDREL_WARNINGS -Wall -Wextra)
endif()
set(WENDREL_SANITIZE_COMPILE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
set(WENDREL_SANITIZE_LINK -fsanitize=address,undefined)

add_library(wendrel_flags INTERFACE)
target_compile_options(wendrel_flags INTERFACE ${WENDREL_WARNINGS})
if(MSVC)
  # The C library's standard calls are meant, not Microsoft's _s variants.
  target_compile_definitions(wendrel_flags INTERFACE _CRT_SECURE_NO_WARNINGS)
endif()
if(WENDREL_SANITIZE)
  target_compile_options(wendrel_flags INTERFACE ${WENDREL_SANITIZE_COMPILE})
  target_link_options(wendrel_flags INTERFACE ${WENDREL_SANITIZE_LINK})
endif()
