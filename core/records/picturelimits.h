#pragma once

#include <QtGlobal>

// Every limit on pictures the library decodes, in one place. Sizes are
// checked from a picture's header before anything is decoded; a decoded
// pixel takes 4 bytes.
namespace PictureLimits {

// One picture from anywhere: a file inserted or named by a record, a
// picture inside a record or page, a picture an HTML page pulls in. The
// frames of an animated file count together as one picture. 8192 x 8192,
// 256 MB decoded.
constexpr qint64 MaxPicturePixels = 64LL * 1024 * 1024;

// The texture of a pen or brush stored in a record, which is tiled rather
// than shown whole: 4096 x 4096, 64 MB decoded.
constexpr qint64 MaxTexturePixels = 4096LL * 4096;

// Most frames one animated file may give.
constexpr int MaxFrames = 2000;

// All pictures one page load decodes together (the page's background as
// fitted to the page included): one picture at the cap and room for a few
// photographs, 384 MB decoded. A page that needs more is not opened, so a
// page file cannot make the program take more than this for its pictures.
// Replaying a recording and inserting an HTML page have the same budget.
constexpr qint64 MaxPagePixels = 96LL * 1024 * 1024;

} // namespace PictureLimits
