#ifndef WENDREL_C_NAME_H
#define WENDREL_C_NAME_H

#include <cstddef>
#include <string>
#include <unordered_set>

namespace wendrel::convert {

// True for 'A'-'Z', 'a'-'z', '0'-'9' and '_', false for every other byte.
bool is_valid_char_for_c_var(char x);

// The C names registered so far in the run. Only whether a name is taken
// matters, so a hash set serves where a list would be searched whole.
class NameRegistry {
public:
  bool contains(const std::string &name) const { return names_.count(name) != 0; }
  // The C name of qualifiedName by fix_filename_for_c below, registered as
  // taken; a name that fails is not registered.
  std::string claim(const std::string &qualifiedName, std::size_t max_len);

private:
  void register_filename(const std::string &name) { names_.insert(name); }

  std::unordered_set<std::string> names_;
};

// Turns the qualified name in name (a buffer of max_len bytes) into a C name
// that no registered name equals: invalid characters become '_', and a taken
// name gets the first free decimal suffix from 1 to 998 (which file gets
// which suffix follows the walk order, see the note in walk/tree_order.cpp).
// Ends the run when the name is too long or no suffix is free.
void fix_filename_for_c(std::string &name, std::size_t max_len, const NameRegistry &registry);

} // namespace wendrel::convert

#endif
