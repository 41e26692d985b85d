#ifndef VANTREL_SUBTITLE_PLUGIN_ABI_H
#define VANTREL_SUBTITLE_PLUGIN_ABI_H

/*
 * The binary interface of the optional subtitle-download plug-in (libSubTitle.so in the program folder).
 *
 * The library exports one C function:
 *
 *     void ShowSubTitles(VantrelSubTitleDLL* request);
 *
 * The program fills the record, calls the function on its user-interface thread and waits until it
 * returns; the library may show its own modal window meanwhile. Every text is UTF-8 and zero-terminated.
 * The texts handed in belong to the program and are valid only during the call.
 *
 * The library hands a text back by allocating it with request->allocate (size in bytes, terminating zero
 * included) and storing the pointer in request->result; the program reads and releases it. A library
 * that leaves result null hands back the empty text.
 *
 * Versioning: a library checks that request->version equals the version it was built for (or that
 * request->size covers every field it reads) and returns without touching the record otherwise. New
 * fields are only ever appended; the version grows when the meaning of a field changes.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VANTREL_SUBTITLE_PLUGIN_VERSION 1
#define VANTREL_SUBTITLE_PLUGIN_COLOURS 17
#define VANTREL_SUBTITLE_PLUGIN_ENTRY "ShowSubTitles"

typedef struct VantrelSubTitleDLL {
    uint32_t size;    /* sizeof(VantrelSubTitleDLL) as the program knows it */
    uint32_t version; /* VANTREL_SUBTITLE_PLUGIN_VERSION */

    const char* application; /* the program's name ("Vantrel") */
    uint64_t appHandle;      /* native window id of the program's main window; 0 when it has none */
    const char* caption;     /* caption for the library's window, already translated */

    /* The colour layout in Windows form (0x00BBGGRR; top byte 0x80 names a system colour), in the order
       GRID_TLO, GRID_FONT, GRID_HIGHLIGHT, GRID_HIGHLIGHT_FONT, GRID_TYTUL, GRID_TYTUL_FONT, GRID_NONE,
       GRID_OBEJRZANE, GRID_HISTORIA, WINDOWS_TLO, WINDOWS_PANEL, WINDOWS_POLA, WINDOWS_MSG_TLO,
       WINDOWS_MSG_PANEL, WINDOWS_MSG_FONT, HINT_TXT, FONT_COLOR. */
    int32_t colours[VANTREL_SUBTITLE_PLUGIN_COLOURS];

    const char* folder; /* the catalogue's folder for other files (may be empty) */

    char* result;                   /* null on the call; the library's answer, made with allocate */
    void* (*allocate)(size_t size); /* the program's allocator for result */
} VantrelSubTitleDLL;

typedef void (*VantrelShowSubTitlesFn)(VantrelSubTitleDLL* request);

#ifdef __cplusplus
}
#endif

#endif /* VANTREL_SUBTITLE_PLUGIN_ABI_H */
