/*
 * Makes a unique directory under the system temporary path with mkdtemp, where an empty string
 * means it failed, and writes byte files into it. write_temp returns the path even when the file
 * could not be opened.
 */
#include "midi_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

std::string temp_dir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "vlt_op_test_XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? std::string(made) : std::string();
}

std::string write_temp(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = dir + "/" + name;
    if (std::FILE* fp = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
    }
    return path;
}
