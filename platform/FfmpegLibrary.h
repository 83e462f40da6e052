#pragma once

// FFmpeg's libraries for the movie kit (platform/MovieKit.h: pictures, and
// sound through libswresample) and the devkit's movie writer, opened the
// first time a movie is opened or written (platform/HostLibrary.h). Host code only: this header brings
// FFmpeg's own.

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavcodec/version.h>
#include <libavformat/avformat.h>
#include <libavformat/version.h>
#include <libavutil/macros.h>
#include <libavutil/pixdesc.h>
#include <libavutil/version.h>
#include <libswscale/swscale.h>
#include <libswresample/swresample.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

// The functions the two use, each called through the table by its own name.
#define QOR_FFMPEG_FUNCTIONS(X) \
	X(av_log_set_level) \
	X(av_malloc) \
	X(av_free) \
	X(av_freep) \
	X(av_pix_fmt_desc_get) \
	X(av_frame_alloc) \
	X(av_frame_free) \
	X(av_frame_get_buffer) \
	X(av_frame_make_writable) \
	X(av_packet_alloc) \
	X(av_packet_free) \
	X(av_packet_unref) \
	X(av_packet_rescale_ts) \
	X(av_new_packet) \
	X(avcodec_alloc_context3) \
	X(avcodec_free_context) \
	X(avcodec_open2) \
	X(avcodec_parameters_to_context) \
	X(avcodec_parameters_from_context) \
	X(avcodec_flush_buffers) \
	X(avcodec_send_packet) \
	X(avcodec_receive_frame) \
	X(avcodec_send_frame) \
	X(avcodec_receive_packet) \
	X(avcodec_find_encoder_by_name) \
	X(avcodec_find_decoder) \
	X(avio_alloc_context) \
	X(avio_context_free) \
	X(avio_open) \
	X(avio_closep) \
	X(avformat_alloc_context) \
	X(avformat_open_input) \
	X(avformat_find_stream_info) \
	X(avformat_close_input) \
	X(avformat_seek_file) \
	X(avformat_alloc_output_context2) \
	X(avformat_new_stream) \
	X(avformat_write_header) \
	X(avformat_free_context) \
	X(av_find_best_stream) \
	X(av_read_frame) \
	X(av_seek_frame) \
	X(av_interleaved_write_frame) \
	X(av_write_trailer) \
	X(sws_getCachedContext) \
	X(sws_scale) \
	X(sws_freeContext) \
	X(swr_alloc_set_opts2) \
	X(swr_init) \
	X(swr_convert) \
	X(swr_free)

struct FFfmpegLibrary
{
#define QOR_FFMPEG_SLOT(Name) decltype(&::Name) Name = nullptr;
	QOR_FFMPEG_FUNCTIONS(QOR_FFMPEG_SLOT)
#undef QOR_FFMPEG_SLOT
};

// The libraries by soname, of the major versions the headers above give.
constexpr const char* FFMPEG_SONAMES[] = {
	"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
	"libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
	"libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
	"libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
	"libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

// The table, opened on the first call. Null when the libraries cannot be
// opened, which is said once on standard error: no movie plays or is
// written then.
const FFfmpegLibrary* PlatformFfmpeg();
