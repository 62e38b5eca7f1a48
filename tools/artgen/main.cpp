// artgen: writes the placeholder art set (pictures, particle descriptions, sounds) and its
// manifest into one folder, or the application icon into one file.
// Usage: artgen [--labels] OUTPUT_FOLDER | artgen --icon FILE.png
// With --labels every picture carries its file name, for finding pictures on screen.
#include "assets.h"
#include "canvas.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Writes through a temporary name and renames, so a failed run never leaves a half file
// under the real name.
bool writeFile(const fs::path& path, const std::string& bytes, std::string& error) {
    // The temporary file sits beside the target, so the rename stays within one folder: a.png is
    // first written as a.png.part.
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so the test after it covers a failed open,
        // write or flush alike.
        out.close();
        if (!out) {
            error = "cannot write " + part.string();
            std::error_code ignored;
            fs::remove(part, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
        error = "cannot rename " + part.string() + ": " + ec.message();
        // Reusing ec here overwrites the rename's error, which is why the message is built first.
        fs::remove(part, ec);
        return false;
    }
    return true;
}

// `artgen --icon FILE`: the icon alone.
int writeIcon(const fs::path& file) {
    std::string error;
    const std::string bytes = artgen::appIcon();
    // With empty bytes writeFile is not called and error stays empty, so the report below picks
    // its own text.
    if (bytes.empty() || !writeFile(file, bytes, error)) {
        std::fprintf(stderr, "artgen: cannot make the icon %s: %s\n", file.c_str(),
                     bytes.empty() ? "nothing was produced" : error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--icon") return writeIcon(argv[2]);
    const bool labelled = argc == 3 && std::string_view(argv[1]) == "--labels";
    // Drops the option so the folder is argv[1] in both forms: "artgen --labels out" goes from
    // argc 3 to 2.
    if (labelled) --argc, ++argv;
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: artgen [--labels] OUTPUT_FOLDER | artgen --icon FILE.png\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        std::fprintf(stderr, "artgen: cannot create the folder %s: %s\n", folder.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }

    const artgen::Catalogue all = artgen::fullCatalogue();
    // Only neighbours are compared, so equal names are found when the catalogue puts them side by
    // side. Two entries with one name would have workers writing the same temporary file.
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i].name == all[i - 1].name) {
            std::fprintf(stderr, "artgen: %s is made twice\n", all[i].name.c_str());
            return 1;
        }
    }

    // The label setting and font are shared by all workers, so both are set up before the first
    // thread starts.
    artgen::setNameLabels(labelled);
    std::string error;
    if (!artgen::loadLabelFont(error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }

    // One slot per picture, never resized while threads run; each worker writes only the slots of
    // indexes it took, so no lock is needed.
    std::vector<std::string> errors(all.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands each index to one worker. With 3 pictures and 2 workers, 0, 1
        // and 2 are drawn, then 3 and 4 end the loops.
        for (std::size_t i = next++; i < all.size(); i = next++) {
            try {
                const std::string bytes = all[i].make();
                if (bytes.empty()) errors[i] = "nothing was produced";
                else writeFile(folder / all[i].name, bytes, errors[i]);
            } catch (const std::exception& failure) {
                // An exception leaving a thread's function would terminate the program, so it
                // becomes this picture's error.
                errors[i] = failure.what();
            }
        }
    };
    // hardware_concurrency may return 0 when unknown, which becomes 1 worker; 64 becomes 16.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> workers;
    for (unsigned k = 0; k < count; ++k) workers.emplace_back(work);
    for (auto& worker : workers) worker.join();

    bool failed = false;
    std::string manifest;
    // Runs on past failures so one run reports them all; the manifest keeps catalogue order,
    // whichever worker finished first.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!errors[i].empty()) {
            std::fprintf(stderr, "artgen: cannot make \"%s\": %s\n", all[i].name.c_str(), errors[i].c_str());
            failed = true;
        }
        manifest += all[i].name + '\n';
    }
    artgen::releaseLabelFont();
    if (failed) return 1;
    // Written last, so a new manifest appears only once every picture it lists has been written.
    if (!writeFile(folder / "manifest.txt", manifest, error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("artgen: wrote %zu files to %s with %ld name labels\n", all.size(), folder.c_str(),
                artgen::nameLabelCount());
    return 0;
}
