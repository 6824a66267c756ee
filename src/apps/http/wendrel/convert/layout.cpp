/*
 * Writes the fixed text around the converted files: the includes and macros that open the data
 * stream, and the trailer that closes both streams once the last record's name and the record
 * count are known.
 */
#include "apps/http/wendrel/convert/layout.h"

#include "apps/http/wendrel/base/text.h"

namespace wendrel::convert {

void write_preamble(output::Sink &data_file, const encode::FormTraits &form)
{
  data_file.write("#include \"vorn/apps/fs.h\"\r\n");
  data_file.write("#include \"vorn/def.h\"\r\n\r\n\r\n");
  // Converter's lastFileVar starts as "NULL", so with no record written FS_ROOT comes out as
  // file_NULL, which this macro turns into a null pointer.
  data_file.write("#define file_NULL (struct fsdata_file *) NULL\r\n\r\n\r\n");
  // The #ifndef guards here and below let a value defined earlier win over these defaults.
  data_file.write("#ifndef FS_FILE_FLAGS_HEADER_INCLUDED\r\n#define FS_FILE_FLAGS_HEADER_INCLUDED 1\r\n#endif\r\n");
  data_file.write("#ifndef FS_FILE_FLAGS_HEADER_PERSISTENT\r\n#define FS_FILE_FLAGS_HEADER_PERSISTENT 0\r\n#endif\r\n");
  data_file.write("/* FSDATA_FILE_ALIGNMENT: 0=off, 1=by variable, 2=by include */\r\n#ifndef "
                  "FSDATA_FILE_ALIGNMENT\r\n#define FSDATA_FILE_ALIGNMENT 0\r\n#endif\r\n");
  data_file.write("#ifndef FSDATA_ALIGN_PRE\r\n#define FSDATA_ALIGN_PRE\r\n#endif\r\n");
  data_file.write("#ifndef FSDATA_ALIGN_POST\r\n#define FSDATA_ALIGN_POST\r\n#endif\r\n");
  data_file.write("#if FSDATA_FILE_ALIGNMENT==2\r\n#include \"fsdata_alignment.h\"\r\n#endif\r\n");
  // An empty view may hold no pointer at all, which no write may be given.
  if (!form.data_head.empty()) {
    data_file.write(form.data_head);
  }
}

void write_trailer(output::Sink &data_file, output::Sink &struct_file, const encode::FormTraits &form,
                   const std::string &lastFileVar, int filesProcessed)
{
  if (!form.data_tail.empty()) {
    data_file.write(form.data_tail);
  }
  data_file.write("\r\n\r\n");
  // For lastFileVar "_a_html" and 12 records, FS_ROOT becomes file__a_html and FS_NUMFILES 12.
  struct_file.write(base::strprintf("#define FS_ROOT file_%s\r\n#define FS_NUMFILES %d\r\n\r\n", lastFileVar.c_str(),
                                    filesProcessed));
}

} // namespace wendrel::convert
