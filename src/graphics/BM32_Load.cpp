// Picture files that games load at run time: JPEG through libjpeg, GIF animations through giflib, and
// the choice of decoder by the file's first bytes.
#include "graphics/BM32_Ops.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <gif_lib.h>
#include <jpeglib.h>

namespace {

// JPEG errors leave the decoder through longjmp; nothing with a destructor lives between the jump's
// two ends.
struct RJpegError {
    // The error manager must come first, so the address libjpeg keeps in cinfo->err is also the
    // address of the whole struct, and JpegFail can cast it back to reach jump.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Stands in for libjpeg's default error_exit, which would end the process. Control goes back to
// the setjmp in DecodeJpeg with value 1, and that branch frees the decoder and returns false.
void JpegFail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<RJpegError*>(cinfo->err)->jump, 1);
}
// Warnings and trace messages are dropped instead of printed.
void JpegQuiet(j_common_ptr, int) {}

// A damaged progressive file can hold a great many scans, each one a pass over the whole image.
constexpr int kMaxJpegScans = 256;

// libjpeg calls this as it decodes. Once the scan counter passes kMaxJpegScans, it takes the same
// error path as damaged data, so a file with endless scans costs at most 256 passes. The
// is_decompressor test is there because the same hook type also serves compressors.
void JpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
        JpegFail(cinfo);
}

// row: the caller's buffer, so no object of this frame changes between setjmp and a jump back.
bool DecodeJpeg(const uint8_t* data, size_t size, TBitmap32& bm, std::vector<uint8_t>& row) {
    jpeg_decompress_struct cinfo{};
    RJpegError err{};
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegQuiet;
    progress.progress_monitor = JpegProgress;
    // setjmp returns 0 on the first pass and 1 when JpegFail jumps back. The error manager is set
    // up before this point and the decoder is created after it, so any failure from creation on
    // lands here and is cleaned up.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    // The header and both size rules are checked before jpeg_start_decompress, so no bitmap is
    // sized from a header that fails: first the general TBitmap32_SizeOK rule, then the run-time
    // limit.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
        !TBitmap32_SizeOK(cinfo.image_width, cinfo.image_height) ||
        int64_t(cinfo.image_width) * cinfo.image_height > TBitmap32_LoadPixelLimit) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // CMYK files come from print tools and store inverted inks; everything else converts to BGRA.
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // JCS_EXT_BGRA makes libjpeg write B, G, R and an alpha of 255 straight into the bitmap row.
    // CMYK output goes through the side buffer and is converted below.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    bm.Resize(int32_t(cinfo.output_width), int32_t(cinfo.output_height));
    row.resize(size_t(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        // output_scanline is the row the next jpeg_read_scanlines call fills, and each call
        // advances it by one. dst therefore points at the matching bitmap row.
        uint8_t* dst = &bm.s_data[size_t(cinfo.output_scanline) * cinfo.output_width * 4];
        JSAMPROW rows[1] = {cmyk ? row.data() : dst};
        jpeg_read_scanlines(&cinfo, rows, 1);
        if (cmyk)
            for (size_t x = 0; x < cinfo.output_width; ++x) {
                const uint8_t* s = &row[x * 4];
                uint8_t* d = &dst[x * 4];
                // The inks are stored inverted, so each channel times K over 255 gives the colour.
                // For example C=200 and K=255 give R=200, while K=0 gives black. C goes to red
                // (d[2]) and Y goes to blue (d[0]).
                d[0] = uint8_t(s[2] * s[3] / 255);
                d[1] = uint8_t(s[1] * s[3] / 255);
                d[2] = uint8_t(s[0] * s[3] / 255);
                d[3] = 255;
            }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

struct RGifSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// giflib's input callback. It copies up to n bytes from the current position: fewer at the end of
// the data, and 0 when n is negative or everything has been read.
int GifRead(GifFileType* gif, GifByteType* out, int n) {
    auto* src = static_cast<RGifSource*>(gif->UserData);
    size_t k = std::min(size_t(std::max(n, 0)), src->size - src->pos);
    std::memcpy(out, src->data + src->pos, k);
    src->pos += k;
    return int(k);
}

// Deleter, so DGifCloseFile runs on every return from TBitmap32_FramesFromGIF, including each
// early empty return. The close error code is ignored.
struct RGifCloser {
    void operator()(GifFileType* gif) const {
        int err = 0;
        DGifCloseFile(gif, &err);
    }
};

// Reads one frame's indices and paints them over the canvas; false when the data is damaged.
bool GifPaintFrame(GifFileType* gif, int transparent, TBitmap32& canvas) {
    const GifImageDesc& d = gif->Image;
    // A frame with no area paints nothing but still counts as read, and the caller still appends a
    // copy of the canvas for it.
    if (d.Width <= 0 || d.Height <= 0) return true;
    // Checked before the line buffer is sized from the frame width.
    if (int64_t(d.Width) * d.Height > TBitmap32_LoadPixelLimit) return false;
    // A frame's own colour table wins over the global one. With neither table, lines are still
    // read but nothing is painted.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    std::vector<GifPixelType> line(size_t(d.Width));
    // Interlaced frames store every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    const int offsets[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    // For a height of 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. Lines come from the decoder in
    // stored order, so the n-th read belongs to row order[n].
    std::vector<int> order;
    if (d.Interlace) {
        for (int pass = 0; pass < 4; ++pass)
            for (int y = offsets[pass]; y < d.Height; y += steps[pass]) order.push_back(y);
    } else {
        for (int y = 0; y < d.Height; ++y) order.push_back(y);
    }
    for (int y : order) {
        // Every line is read, even one off the canvas, so the decoder stays in step with the data;
        // only painting is skipped.
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
        int cy = d.Top + y;
        if (cy < 0 || cy >= canvas.s_h) continue;
        for (int x = 0; x < d.Width; ++x) {
            int cx = d.Left + x, idx = line[size_t(x)];
            // NO_TRANSPARENT_COLOR is negative and never equals a read index. Indices past the
            // colour table, and pixels outside the logical screen, are skipped.
            if (cx < 0 || cx >= canvas.s_w || idx == transparent || !map || idx >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[idx];
            canvas.SetPixel(cx, cy, 0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue);
        }
    }
    return true;
}

// Big-endian and little-endian 32-bit reads for the header fields used by StatedPixels.
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The pixel count a file's header states, before any decoder allocates for it; -1 when unknown.
int64_t StatedPixels(const uint8_t* data, size_t size) {
    // Each side fits in 31 bits in every format we read; larger ones stand for "too many".
    auto product = [](uint64_t w, uint64_t h) {
        return w > INT32_MAX || h > INT32_MAX ? INT64_MAX : int64_t(w * h);
    };
    // For PNG, the IHDR width and height sit big-endian at bytes 16 and 20. For BMP, the info
    // header holds signed little-endian width and height at bytes 18 and 22. A negative height
    // marks top-down rows, so -100 counts as 100.
    if (size >= 24 && std::memcmp(data, "\x89PNG", 4) == 0) return product(Be32(data + 16), Be32(data + 20));
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
        int64_t w = int32_t(Le32(data + 18)), h = int32_t(Le32(data + 22));
        return product(uint64_t(std::abs(w)), uint64_t(std::abs(h)));
    }
    return -1;
}

} // namespace

// Starts at kMaxImagePixels. TBitmap32_FramesFromGIF takes the smaller of this and
// kMaxImagePixels, so raising this value never lets a GIF canvas grow past the global maximum.
int64_t TBitmap32_LoadPixelLimit = kMaxImagePixels;

std::unique_ptr<TBitmap32> TBitmap32_FromJPEG(const uint8_t* data, size_t size) {
    auto bm = std::make_unique<TBitmap32>();
    std::vector<uint8_t> row;
    if (!DecodeJpeg(data, size, *bm, row)) return nullptr;
    return bm;
}

std::vector<TBitmap32> TBitmap32_FramesFromGIF(const uint8_t* data, size_t size) {
    RGifSource src{data, size, 0};
    int err = 0;
    // DGifOpen reads the screen descriptor through GifRead and keeps &src as UserData, so src must
    // outlive gif.
    std::unique_ptr<GifFileType, RGifCloser> gif(DGifOpen(&src, GifRead, &err));
    if (!gif) return {};
    // A logical screen of 0 is raised to 1, so the canvas always has pixels for the frames to
    // paint on.
    int32_t w = std::max(gif->SWidth, 1), h = std::max(gif->SHeight, 1);
    int64_t limit = std::min(TBitmap32_LoadPixelLimit, kMaxImagePixels);
    if (int64_t(w) * h > limit) return {};
    const uint32_t blank = TBitmap32_ColourToArgb(kGifCanvasColour);
    TBitmap32 canvas(w, h);
    TBitmap32_Fill(canvas, blank);
    std::vector<TBitmap32> frames;
    int64_t pixels = 0;
    // The defaults for a frame with no control block: no transparent index and unspecified
    // disposal.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return {};
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) return {};
            // ext[0] is the length of the first data block. A graphics control block needs 4
            // bytes, and shorter blocks are ignored.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            // The remaining sub-blocks of every extension are read until giflib returns null, so
            // the next record type is read from the right place.
            while (ext)
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return {};
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return {};
            // Each frame stores a full copy of the canvas, so the count grows by the canvas size,
            // not the frame size. With a 1000 x 1000 screen and the default limit, 268 frames fit.
            pixels += int64_t(w) * h;
            if (pixels > limit) return {};
            if (!GifPaintFrame(gif.get(), gcb.TransparentColor, canvas)) return {};
            frames.push_back(canvas);
            // Only "do not dispose" keeps the painted canvas for the next frame. Every other mode,
            // including restore-to-previous, starts the next frame from the blank colour.
            if (gcb.DisposalMode != DISPOSE_DO_NOT) TBitmap32_Fill(canvas, blank);
            // A control block describes only the frame that follows it.
            gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        } else {
            // Any other record type ends decoding with no frames at all.
            return {};
        }
    }
    return frames;
}

std::unique_ptr<TBitmap32> TBitmap32_FromImageBytes(const uint8_t* data, size_t size) {
    if (size < 4) return nullptr;
    // PNG and BMP sizes are checked against the run-time limit here, before any decoder allocates.
    // TBitmap32_FromPNG checks only kMaxImagePixels. JPEG and GIF give -1 here and apply the limit
    // in their own decoders.
    int64_t stated = StatedPixels(data, size);
    if (stated > TBitmap32_LoadPixelLimit) return nullptr;
    if (std::memcmp(data, "\x89PNG", 4) == 0) return TBitmap32_FromPNG(data, size);
    // 0xFF 0xD8 is the JPEG start-of-image marker.
    if (data[0] == 0xFF && data[1] == 0xD8) return TBitmap32_FromJPEG(data, size);
    if (std::memcmp(data, "GIF8", 4) == 0) {
        std::vector<TBitmap32> frames = TBitmap32_FramesFromGIF(data, size);
        if (frames.empty()) return nullptr;
        // Only the first frame is kept; the rest are dropped.
        return std::make_unique<TBitmap32>(std::move(frames[0]));
    }
    if (data[0] == 'B' && data[1] == 'M') return TBitmap32_FromBMP(data, size);
    return nullptr;
}

bool TBitmap32_ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    // Reading to the end sets eof and fail, so only bad() marks a read error.
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

std::unique_ptr<TBitmap32> TBitmap32_LoadImageFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!TBitmap32_ReadFile(path, bytes)) return nullptr;
    auto bm = TBitmap32_FromImageBytes(bytes.data(), bytes.size());
    // The opaque test happens only here; callers of TBitmap32_FromImageBytes get alpha exactly as
    // decoded.
    if (bm) TBitmap32_OpaqueTest(*bm);
    return bm;
}

bool TBitmap32_SaveImageFile(const TBitmap32& bm, const std::string& path) {
    // The last four characters are lowercased: "Shot.PNG" gives ".png", while "a.jpg" or a name
    // shorter than four characters falls through to BMP. The unsigned char parameter keeps
    // std::tolower defined for bytes above 127.
    std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".png") return TBitmap32_SavePNG(bm, path);
    std::vector<uint8_t> bytes = TBitmap32_ToBMP(bm);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // False when the file could not be opened or the write failed.
    return bool(f);
}
