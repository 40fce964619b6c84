// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

// The faults the sample service can play, one row each: TAMBERLO_SAMPLE_FAULT(type, field,
// option, help). `type` is bool for a switch and int for a number (0 is off for both), `field`
// the member of Faults that tests flip while the service runs, `option` the command-line option
// of tamberlo-sample-service that sets it at start, `help` what it does. A new fault is a new
// row here, plus its behaviour where the service answers.
#define TAMBERLO_SAMPLE_FAULTS(TAMBERLO_SAMPLE_FAULT)                                             \
  TAMBERLO_SAMPLE_FAULT(bool, primary_image_404, "--primary-image-404",                           \
                        "every photo answers 404 on the primary image host")                      \
  TAMBERLO_SAMPLE_FAULT(bool, alternate_image_404, "--alternate-image-404",                       \
                        "every photo answers 404 on the alternate image host")                    \
  TAMBERLO_SAMPLE_FAULT(bool, cover_404, "--cover-404",                                           \
                        "covers answer 404 on the cover host (not on the alternate)")             \
  TAMBERLO_SAMPLE_FAULT(int, album_data_failures, "--album-data-failures",                        \
                        "the next N album-data requests fail")                                    \
  TAMBERLO_SAMPLE_FAULT(bool, album_data_failure_drops, "--album-data-drops",                     \
                        "failing album-data requests close the connection, else an empty 200")    \
  TAMBERLO_SAMPLE_FAULT(int, answer_delay_ms, "--answer-delay-ms",                                \
                        "every answer waits N ms first")                                          \
  TAMBERLO_SAMPLE_FAULT(int, photo_chunk_delay_ms, "--photo-chunk-delay-ms",                      \
                        "photos go out 4 KB at a time, N ms apart")                               \
  TAMBERLO_SAMPLE_FAULT(int, photo_chunk_bytes, "--photo-chunk-bytes",                            \
                        "with --photo-chunk-delay-ms, pieces of N bytes instead of 4 KB")         \
  TAMBERLO_SAMPLE_FAULT(bool, lowercase_set_cookie, "--lowercase-set-cookie",                     \
                        "Set-Cookie spelled set-cookie, then SET-COOKIE")                         \
  TAMBERLO_SAMPLE_FAULT(int, blank_photo_entry, "--blank-photo-entry",                            \
                        "the Nth (1-based) ourl:' entry of album data is empty")                  \
  TAMBERLO_SAMPLE_FAULT(int, photo_drops, "--photo-drops",                                        \
                        "the next N photos break off halfway through the body")                   \
  TAMBERLO_SAMPLE_FAULT(int, extra_header_bytes, "--extra-header-bytes",                          \
                        "every answer carries an X-Padding line of about N bytes")                \
  TAMBERLO_SAMPLE_FAULT(int, photo_new_cookies, "--photo-new-cookies",                            \
                        "every photo answer sets N cookies never set before (pile<K>=...)")       \
  TAMBERLO_SAMPLE_FAULT(bool, album_name_controls, "--album-name-controls",                       \
                        "album names in the album list carry ESC, OSC and BEL sequences")         \
  TAMBERLO_SAMPLE_FAULT(int, album_name_line_break, "--album-name-line-break",                   \
                        "the Nth album's name in the album list holds a raw line break")          \
  TAMBERLO_SAMPLE_FAULT(int, album_entry_unreadable, "--album-entry-unreadable",                  \
                        "the Nth entry of the album list lacks its purl: no album can be read "   \
                        "from it")                                                                \
  TAMBERLO_SAMPLE_FAULT(bool, photo_as_html, "--photo-as-html",                                   \
                        "photos (and covers) answer 200 with an HTML page")                       \
  TAMBERLO_SAMPLE_FAULT(int, photo_cuts_unsized, "--photo-cuts-unsized",                          \
                        "the next N photos end cleanly after half their bytes, sent in chunks "   \
                        "without a length")                                                       \
  TAMBERLO_SAMPLE_FAULT(bool, photo_endless, "--photo-endless",                                   \
                        "photos answer an endless chunked body that starts as a JPEG")            \
  TAMBERLO_SAMPLE_FAULT(bool, photo_redirect_away, "--photo-redirect-away",                       \
                        "photos answer 302 to http://elsewhere.example/_test/cookies, outside "   \
                        "the service")                                                            \
  TAMBERLO_SAMPLE_FAULT(int, hide_first_photos, "--hide-first-photos",                            \
                        "album data leaves out each album's first N photos, as before the owner " \
                        "added them; the photos are served all the same (switch it off to have "  \
                        "them added at the front)")                                               \
  TAMBERLO_SAMPLE_FAULT(int, home_page_status, "--home-page-status",                              \
                        "owners' home pages answer with status N")                                \
  TAMBERLO_SAMPLE_FAULT(bool, album_list_not_a_list, "--album-list-not-a-list",                   \
                        "album lists answer 200 with an HTML page")                               \
  TAMBERLO_SAMPLE_FAULT(int, album_list_cut_after, "--album-list-cut-after",                      \
                        "album lists break off after the Nth album (a whole answer without the "  \
                        "list's closing ];)")                                                     \
  TAMBERLO_SAMPLE_FAULT(int, album_data_cut_after, "--album-data-cut-after",                      \
                        "album data breaks off after the Nth photo entry (a whole answer "        \
                        "without the closing ];)")                                                \
  TAMBERLO_SAMPLE_FAULT(int, album_call_status, "--album-call-status",                            \
                        "the getAlbumData calls (both forms) answer with status N")

namespace tamberlo::sample {

// Switches tests flip while the service runs, one member per row of TAMBERLO_SAMPLE_FAULTS.
struct Faults {
// Each row expands to one atomic member that starts at false or 0; for example, the
// album_data_cut_after row becomes std::atomic<int> album_data_cut_after{};. Atomics let a test
// thread change a fault while the service's handlers read it. Because atomics cannot be copied,
// neither can Faults, which is why take_from copies field by field. Number faults that name a
// place are compared with positions counted from 1, so 0 matches none of them.
#define TAMBERLO_SAMPLE_FAULT_MEMBER(type, field, option, help) std::atomic<type> field{};
  // Only the type and field columns shape a member here; the option and help columns are ignored,
  // and the members follow the rows' order.
  TAMBERLO_SAMPLE_FAULTS(TAMBERLO_SAMPLE_FAULT_MEMBER)
#undef TAMBERLO_SAMPLE_FAULT_MEMBER

  // Every fault off, so one test's faults never leak into the next.
  void reset();
  // Every fault as `other` has it (the command line's choices, once the service exists).
  void take_from(const Faults& other);
};

}  // namespace tamberlo::sample
