#include "png_encode.h"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <thread>

namespace engine {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A zlib stream header: deflate with a 32 KB window, "fastest" level, no dictionary.
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x01};
// Rows are converted to RGB in batches of about this many bytes, small enough to stay in cache
// on their way into deflate (which copies them into its own window).
constexpr std::size_t kBatchBytes = 64 * 1024;

void appendBigEndian(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

unsigned long crcOf(unsigned long crc, const void* data, std::size_t n) {
    return ::crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(n));
}

// A whole chunk whose data is `data` (length, type, data, CRC of type and data).
void appendChunk(std::string& out, const char type[4], const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    out.append(type, 4);
    out += data;
    appendBigEndian(out, static_cast<std::uint32_t>(crcOf(crcOf(0, type, 4), data.data(), data.size())));
}

// The cores this process may run on: under taskset or a container's CPU set fewer than the
// machine has, and more threads than cores only wait for each other.
int usableCores() {
#ifdef __EMSCRIPTEN__
    return 1;  // a web page's build has no threads
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
#endif
}

}  // namespace

void PngEncoder::deflateStripe(const std::uint8_t* rgba, int width, Stripe& stripe, bool last) {
    stripe.problem.clear();
    stripe.adler = ::adler32(0, nullptr, 0);
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);  // filter byte "none", RGB
    const std::size_t total = rowBytes * static_cast<std::size_t>(stripe.rows);
    const int batchRows = static_cast<int>(std::max<std::size_t>(1, kBatchBytes / rowBytes));

    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        stripe.problem = "out of memory";
        return;
    }
    try {
        // Room for the worst case, plus the few bytes of the flush marker that ends a stripe.
        const std::size_t bound = deflateBound(&z, static_cast<uLong>(total)) + 16;
        if (stripe.deflated.size() < bound) stripe.deflated.resize(bound);
        z.next_out = stripe.deflated.data();
        z.avail_out = static_cast<uInt>(stripe.deflated.size());
        std::vector<std::uint8_t> batch(rowBytes * static_cast<std::size_t>(std::min(batchRows, stripe.rows)));

        for (int row = 0; row < stripe.rows && stripe.problem.empty(); row += batchRows) {
            const int rows = std::min(batchRows, stripe.rows - row);
            std::uint8_t* to = batch.data();
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t* from = rgba + static_cast<std::size_t>(stripe.firstRow + row + r) *
                                                      static_cast<std::size_t>(width) * 4;
                *to++ = 0;
                for (int x = 0; x < width; ++x, from += 4, to += 3) {
                    to[0] = from[0];
                    to[1] = from[1];
                    to[2] = from[2];
                }
            }
            const auto n = static_cast<uInt>(to - batch.data());
            stripe.adler = ::adler32(stripe.adler, batch.data(), n);
            z.next_in = batch.data();
            z.avail_in = n;
            // Every stripe but the last ends on a byte boundary without closing the stream, so
            // that the stripes one after another are one deflate stream.
            const bool end = row + rows == stripe.rows;
            const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
            for (;;) {
                if (z.avail_out == 0) {
                    const std::size_t used = stripe.deflated.size();
                    stripe.deflated.resize(used * 2);
                    z.next_out = stripe.deflated.data() + used;
                    z.avail_out = static_cast<uInt>(stripe.deflated.size() - used);
                }
                const int rc = deflate(&z, flush);
                if (rc == Z_STREAM_ERROR) {
                    stripe.problem = "zlib failed to deflate";
                    break;
                }
                if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) break;
            }
        }
    } catch (const std::bad_alloc&) {
        stripe.problem = "out of memory";
    }
    const std::size_t bytes = z.total_out;
    deflateEnd(&z);  // a stripe left open on purpose makes this report an unfinished stream
    if (!stripe.problem.empty()) return;
    stripe.bytes = bytes;
    stripe.crc = crcOf(0, stripe.deflated.data(), bytes);
}

bool PngEncoder::encode(const std::uint8_t* rgba, int width, int height, std::string& out, std::string& problem) {
    if (!rgba || width <= 0 || height <= 0 || width > (1 << 24) || height > (1 << 24)) {
        problem = "no image of that size can be encoded (" + std::to_string(width) + " x " +
                  std::to_string(height) + ")";
        return false;
    }
    try {
        const int count = std::min(kStripes, height);
        stripes_.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            Stripe& s = stripes_[static_cast<std::size_t>(i)];
            s.firstRow = static_cast<int>(static_cast<long long>(height) * i / count);
            s.rows = static_cast<int>(static_cast<long long>(height) * (i + 1) / count) - s.firstRow;
        }

        // Threads take the stripes in turn, the calling thread among them.
        std::atomic<int> next{0};
        const auto work = [&] {
            for (int i; (i = next++) < count;)
                deflateStripe(rgba, width, stripes_[static_cast<std::size_t>(i)], i == count - 1);
        };
        const int threads = std::min(count, usableCores());
        std::vector<std::thread> helpers;
        helpers.reserve(static_cast<std::size_t>(threads - 1));
        try {
            while (static_cast<int>(helpers.size()) < threads - 1) helpers.emplace_back(work);
        } catch (const std::exception&) {
            // The stripes are shared by the threads that did start.
        }
        work();
        for (std::thread& t : helpers) t.join();

        std::size_t deflated = 0;
        unsigned long adler = ::adler32(0, nullptr, 0);
        for (const Stripe& s : stripes_) {
            if (!s.problem.empty()) {
                problem = s.problem;
                return false;
            }
            deflated += s.bytes;
            const auto length = static_cast<z_off_t>((1 + 3 * static_cast<std::size_t>(width)) *
                                                     static_cast<std::size_t>(s.rows));
            adler = ::adler32_combine(adler, s.adler, length);
        }
        const std::size_t idatLength = sizeof kZlibHeader + deflated + 4;
        if (idatLength > 0x7fffffffu) {
            problem = "the image is too large for one PNG data chunk";
            return false;
        }

        out.clear();
        out.reserve(sizeof kSignature + 25 + 12 + idatLength + 12);
        out.append(reinterpret_cast<const char*>(kSignature), sizeof kSignature);

        std::string header;
        appendBigEndian(header, static_cast<std::uint32_t>(width));
        appendBigEndian(header, static_cast<std::uint32_t>(height));
        header += std::string{8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, adaptive filters, no interlace
        appendChunk(out, "IHDR", header);

        // One data chunk: the zlib stream as header, stripes, checksum of all filtered rows.
        // Its CRC is joined from the stripes' CRCs, worked out on their threads.
        appendBigEndian(out, static_cast<std::uint32_t>(idatLength));
        const std::size_t typeAt = out.size();
        out += "IDAT";
        out.append(reinterpret_cast<const char*>(kZlibHeader), sizeof kZlibHeader);
        unsigned long crc = crcOf(0, out.data() + typeAt, out.size() - typeAt);
        for (const Stripe& s : stripes_) {
            out.append(reinterpret_cast<const char*>(s.deflated.data()), s.bytes);
            crc = ::crc32_combine(crc, s.crc, static_cast<z_off_t>(s.bytes));
        }
        const std::size_t adlerAt = out.size();
        appendBigEndian(out, static_cast<std::uint32_t>(adler));
        crc = crcOf(crc, out.data() + adlerAt, 4);
        appendBigEndian(out, static_cast<std::uint32_t>(crc));

        appendChunk(out, "IEND", "");
        return true;
    } catch (const std::bad_alloc&) {
        problem = "out of memory";
        return false;
    }
}

}  // namespace engine
