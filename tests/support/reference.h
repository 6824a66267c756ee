#ifndef WENDREL_TESTS_REFERENCE_H
#define WENDREL_TESTS_REFERENCE_H

// Plain, obviously right versions of what the tool does fast, and small
// helpers shared by the unit tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

inline std::vector<unsigned char> random_bytes(std::size_t n, unsigned seed)
{
  std::mt19937 gen(seed);
  std::vector<unsigned char> bytes(n);
  for (unsigned char &b : bytes) {
    b = static_cast<unsigned char>(gen());
  }
  return bytes;
}

// The byte list, one snprintf per byte: an entry per byte, and a line end
// after every byte that brings the counter to a multiple of 16.
inline void append_reference(std::string &text, const unsigned char *bytes, std::size_t len, int *counter)
{
  for (std::size_t k = 0; k < len; ++k) {
    char entry[8];
    std::snprintf(entry, sizeof entry, "0x%02x,", bytes[k]);
    text += entry;
    if (++*counter % 16 == 0) {
      text += "\r\n";
    }
  }
}

// The byte list of a whole run counted from 0.
inline std::string reference_byte_list(const std::string &bytes)
{
  std::string text;
  int counter = 0;
  append_reference(text, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &counter);
  return text;
}

// Runs fn and returns what it printed on standard output.
template <class Fn> std::string capture_stdout(Fn &&fn)
{
  testing::internal::CaptureStdout();
  try {
    fn();
  } catch (...) {
    // Ends the capture, so that the next one can start.
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    throw;
  }
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

#endif
