/*
 * Moves a world between the in-memory tables and a directory. Each table_images entry names a file
 * and the buffer holding its image, so writing dumps those buffers and reading fills them in
 * place. system.bin is written either as a fresh scenario or as an empty save slot.
 */
#include "tools/scenario/world_dir.h"

#include "platform/backend/bk_file.h"
#include "world/records.h"
#include "world/system_image.h"

#include <cstdint>
#include <cstring>

namespace {

// Builds the path as dir, a slash and name; on failure the error names that full path.
bool write(const std::string& dir, const char* name, const void* data, size_t size, std::string* error) {
    std::string path = dir + "/" + name;
    if (!bk::file_write(path.c_str(), data, size)) {
        *error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first file that fails, so the tables after it are not written.
bool world_dir_write_tables(const std::string& dir, std::string* error) {
    for (const TableImage& t : table_images)
        if (!write(dir, t.file, t.data, t.size, error)) return false;
    return true;
}

bool world_dir_write_scenario_system(const std::string& dir, int scenario_mode, std::string* error) {
    uint8_t img[SCENARIO_SYSTEM_SIZE];
    // The whole image is filled first, then the first two bytes are overwritten.
    std::memset(img, NO_KUNI, sizeof img);  // bytes 2..21: no province listed
    img[0] = (uint8_t)scenario_mode;
    img[1] = 0;                             // not yet completed
    return write(dir, "system.bin", img, sizeof img, error);
}

bool world_dir_write_empty_slot(const std::string& dir, std::string* error) {
    uint8_t img[SYSTEM_BIN_SIZE];
    system_image_empty(img);
    return write(dir, "system.bin", img, sizeof img, error);
}

// Files are read in table_images order, each straight into its table's buffer. When a later file
// is refused, the tables read before it already hold this directory's data.
bool world_dir_read_tables(const std::string& dir, std::string* error) {
    for (const TableImage& t : table_images) {
        std::string path = dir + "/" + t.file;
        // As the game loads: exactly the table's size, a regular file (a FIFO is refused,
        // not waited on).
        int kind = bk::file_kind(path.c_str());
        long size = bk::file_size(path.c_str());
        if (kind != bk::FILE_KIND_REGULAR) {
            *error = path + (kind == bk::FILE_KIND_NONE ? ": missing" : ": damaged (not a regular file)");
            return false;
        }
        if (size != (long)t.size) {
            *error = path + ": damaged (" + std::to_string(size) + " bytes, not " + std::to_string(t.size) + ")";
            return false;
        }
        long n = bk::file_read(path.c_str(), t.data, t.size);
        if (n != (long)t.size) {
            *error = path + ": cannot be read";
            return false;
        }
    }
    return true;
}
