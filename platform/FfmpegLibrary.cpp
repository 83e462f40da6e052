/*
 * Fills a table of FFmpeg function pointers from the host's libraries once per process and hands
 * out its address, or null when opening them fails.
 */
#include "platform/FfmpegLibrary.h"
#include "platform/HostLibrary.h"

#include <cstdio>

namespace
{
	struct FOpenedFfmpeg
	{
		FFfmpegLibrary Library;
		bool Opened = false;

		FOpenedFfmpeg()
		{
			const FHostSymbol Symbols[] = {
#define QOR_FFMPEG_SYMBOL(Name) {#Name, (void**)&Library.Name},
				QOR_FFMPEG_FUNCTIONS(QOR_FFMPEG_SYMBOL)
#undef QOR_FFMPEG_SYMBOL
			};
			char Error[512];
			Opened = PlatformOpenHostLibraries(FFMPEG_SONAMES, (int)(sizeof(FFMPEG_SONAMES) / sizeof(FFMPEG_SONAMES[0])), Symbols,
				(int)(sizeof(Symbols) / sizeof(Symbols[0])), Error, sizeof(Error));
			if (!Opened)
				fprintf(stderr, "movies: cannot open FFmpeg (%s); movies are skipped\n", Error);
		}
	};
}

const FFfmpegLibrary* PlatformFfmpeg()
{
	// C++ runs this initialiser once even when threads race here, so a failed open is remembered
	// and not retried.
	static const FOpenedFfmpeg Ffmpeg;
	return Ffmpeg.Opened ? &Ffmpeg.Library : nullptr;
}
