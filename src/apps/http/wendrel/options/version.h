#ifndef WENDREL_VERSION_H
#define WENDREL_VERSION_H

namespace wendrel::options {

// The tool's version, as in "wendrel 2.2.0"; configured from the build.
extern const char kWendrelVersion[];

} // namespace wendrel::options

#endif
