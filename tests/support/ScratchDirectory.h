// A fresh directory tree made current for one test: <root>/run is the working directory, so
// the program's "../Log/Main.log" lands in <root>/Log (created unless asked not to).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ScratchDirectory {
public:
    explicit ScratchDirectory(bool withLogDirectory = true)
        : previous(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "glintvale-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::filesystem::create_directory(root / "run");
        if (withLogDirectory) {
            std::filesystem::create_directory(root / "Log");
        }
        std::filesystem::current_path(root / "run");
    }

    ~ScratchDirectory()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }

    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::filesystem::path logPath() const { return root / "Log" / "Main.log"; }

    std::string logText() const
    {
        std::ifstream in(logPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Links <sourceDir>/Resources beside the working directory, where the program reads its
    // images; false, linking nothing, when the named image is not among them.
    bool linkResources(const std::filesystem::path& sourceDir, const char* image) const
    {
        const std::filesystem::path resources = sourceDir / "Resources";
        if (!std::filesystem::exists(resources / "Images" / image)) {
            return false;
        }
        std::filesystem::create_directory_symlink(resources, root / "Resources");
        return true;
    }

    std::filesystem::path root;

private:
    std::filesystem::path previous;
};
