/*
 * Fills all extension lists when the object is constructed: the basic ones from literals, the
 * combined ones from those in the constructor body. Order matters there, as m_multimedia must be
 * complete before m_allPlayable copies it. Some suffixes stand in two lists, such as "dat" in
 * video and txt, so a caller that tests several lists gets its answer from the one it asks first.
 */
#include "content/media/extensions.h"

Extensions::Extensions()
    : m_image{QStringLiteral("PNG"), QStringLiteral("JPG"),  QStringLiteral("BMP"), QStringLiteral("GIF"),
              QStringLiteral("PBM"), QStringLiteral("PGM"),  QStringLiteral("PPM"), QStringLiteral("XBM"),
              QStringLiteral("XPM"), QStringLiteral("TIFF"), QStringLiteral("TIF"), QStringLiteral("JPEG")}
    , m_qvdFile{QStringLiteral("qvd")}
    , m_qvdsFile{QStringLiteral("qvds")}
    , m_pdf{QStringLiteral("pdf")}
    , m_word{QStringLiteral("docx"), QStringLiteral("doc")}
    , m_ppt{QStringLiteral("pptx"), QStringLiteral("ppt")}
    , m_excel{QStringLiteral("xlsx"), QStringLiteral("xls")} // clang-format off
    , m_video{QStringLiteral("avi"),  QStringLiteral("vfw"),    QStringLiteral("divx"),
              QStringLiteral("mpg"),  QStringLiteral("mpeg"),   QStringLiteral("m1v"),
              QStringLiteral("m2v"),  QStringLiteral("mpv"),    QStringLiteral("dv"),
              QStringLiteral("3gp"),  QStringLiteral("mov"),    QStringLiteral("mp4"),
              QStringLiteral("m4v"),  QStringLiteral("mqv"),    QStringLiteral("dat"),
              QStringLiteral("vcd"),  QStringLiteral("ogg"),    QStringLiteral("ogm"),
              QStringLiteral("ogv"),  QStringLiteral("asf"),    QStringLiteral("wmv"),
              QStringLiteral("bin"),  QStringLiteral("iso"),    QStringLiteral("vob"),
              QStringLiteral("mkv"),  QStringLiteral("nsv"),    QStringLiteral("ram"),
              QStringLiteral("flv"),  QStringLiteral("rm"),     QStringLiteral("ts"),
              QStringLiteral("rmvb"), QStringLiteral("dvr-ms"), QStringLiteral("m2t"),
              QStringLiteral("m2ts"), QStringLiteral("rec")}
    , m_audio{QStringLiteral("mp3"), QStringLiteral("ogg"), QStringLiteral("wav"),
              QStringLiteral("wma"), QStringLiteral("ac3"), QStringLiteral("ra"),
              QStringLiteral("ape"), QStringLiteral("flac")}
    , m_playlist{QStringLiteral("m3u"), QStringLiteral("m3u8"), QStringLiteral("pls")}
    , m_subtitles{QStringLiteral("srt"), QStringLiteral("sub"), QStringLiteral("ssa"),
                  QStringLiteral("ass"), QStringLiteral("idx"), QStringLiteral("txt"),
                  QStringLiteral("smi"), QStringLiteral("rt"),  QStringLiteral("utf"),
                  QStringLiteral("aqt")} // clang-format on
    , m_swf{QStringLiteral("swf")}
    , m_txt{QStringLiteral("txt"), QStringLiteral("ini"), QStringLiteral("csv"), QStringLiteral("dat")}
    , m_cffFile{QStringLiteral("iwb")}
{
    // Each << appends a whole list, giving docx, doc, pptx, ppt, xlsx, xls.
    m_msoffice << m_word << m_ppt << m_excel;

    m_multimedia = m_video;
    // qAsConst keeps the loop from detaching the shared list, which would copy it.
    for (const QString &extension : qAsConst(m_audio)) {
        // "ogg" is in both lists and stays once, at its video position; the other seven audio
        // entries follow the 35 video ones, making 42. The comparison is case-sensitive, so both
        // lists must keep to lower case.
        if (!m_multimedia.contains(extension))
            m_multimedia << extension;
    }
    m_allPlayable = m_multimedia;
    // Appended without a duplicate check: a playlist suffix that is also put into video or audio
    // would appear twice.
    m_allPlayable << m_playlist;
}
