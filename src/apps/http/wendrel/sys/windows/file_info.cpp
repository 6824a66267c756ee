/*
 * Reads a file's identity and link nature from its open handle, so a rename in the meantime does
 * not matter. The identity comes from the 128-bit id, or from the older volume serial and index
 * when that query fails.
 */
#include "apps/http/wendrel/sys/windows/file_info.h"

#include <cstring>

namespace wendrel::sys {

std::optional<FileId> file_id_of(HANDLE h)
{
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
    FileId found{id.VolumeSerialNumber, 0, 0};
    // The identifier is a byte array: its first bytes fill ino, the following ones ino_high.
    std::memcpy(&found.ino, id.FileId.Identifier, sizeof found.ino);
    std::memcpy(&found.ino_high, id.FileId.Identifier + sizeof found.ino, sizeof found.ino_high);
    return found;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    return std::nullopt;
  }
  // Joins the halves of the index: high 1 and low 2 give 4294967298.
  return FileId{info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                0};
}

std::optional<FILE_ATTRIBUTE_TAG_INFO> attribute_tag(HANDLE h)
{
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) {
    return std::nullopt;
  }
  return tag;
}

bool is_link(DWORD attributes, DWORD reparse_tag)
{
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparse_tag);
}

bool names_link(HANDLE h)
{
  const std::optional<FILE_ATTRIBUTE_TAG_INFO> tag = attribute_tag(h);
  return tag && is_link(tag->FileAttributes, tag->ReparseTag);
}

} // namespace wendrel::sys
