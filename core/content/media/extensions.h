#pragma once

#include "content/media/extensionlist.h"
#include "core_global.h"

// The one table of file types: what a file becomes on a page is decided by
// its suffix against these lists. Build one on the spot and ask it for
// copies; nothing is cached or read from settings. Picture extensions are
// in capitals, all others in lower case, so callers compare without case.
class CORE_EXPORT Extensions
{
public:
    Extensions();

    ExtensionList image() const { return m_image; }
    ExtensionList qvdFile() const { return m_qvdFile; }
    ExtensionList qvdsFile() const { return m_qvdsFile; }
    ExtensionList pdf() const { return m_pdf; }
    ExtensionList word() const { return m_word; }
    ExtensionList ppt() const { return m_ppt; }
    ExtensionList excel() const { return m_excel; }
    // word, ppt and excel in that order.
    ExtensionList msoffice() const { return m_msoffice; }
    ExtensionList video() const { return m_video; }
    ExtensionList audio() const { return m_audio; }
    ExtensionList playlist() const { return m_playlist; }
    ExtensionList subtitles() const { return m_subtitles; }
    ExtensionList swf() const { return m_swf; }
    // video, then the audio entries video does not already hold.
    ExtensionList multimedia() const { return m_multimedia; }
    // multimedia, then playlist.
    ExtensionList allPlayable() const { return m_allPlayable; }
    ExtensionList txt() const { return m_txt; }
    ExtensionList cffFile() const { return m_cffFile; }

private:
    ExtensionList m_image;
    ExtensionList m_qvdFile;
    ExtensionList m_qvdsFile;
    ExtensionList m_pdf;
    ExtensionList m_word;
    ExtensionList m_ppt;
    ExtensionList m_excel;
    ExtensionList m_msoffice;
    ExtensionList m_video;
    ExtensionList m_audio;
    ExtensionList m_playlist;
    ExtensionList m_subtitles;
    ExtensionList m_swf;
    ExtensionList m_multimedia;
    ExtensionList m_allPlayable;
    ExtensionList m_txt;
    ExtensionList m_cffFile;
};
