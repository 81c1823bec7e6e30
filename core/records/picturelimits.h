#pragma once

#include <QtGlobal>

// Every limit on pictures the library decodes or makes, in one place.
// Sizes are checked from a picture's header before anything is decoded; a
// decoded pixel takes 4 bytes. Formula pictures have their own limits in the
// MathML library (MathMLRenderer::MaxPixels and MaxSide), which stands apart
// from the rest of the library and includes none of it.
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

// The picture a stroke is shown from, made at the view's scale and kept in
// QPixmapCache: larger ones are not made and the stroke is drawn from its
// path. Smaller than a decoded picture's cap because many are kept at once
// and one must not take the cache's whole budget.
constexpr int MaxCacheSide = 8192;
constexpr qint64 MaxCacheBytes = 64LL * 1024 * 1024;

} // namespace PictureLimits
