/*
 * Keeps the code of the last failed write and turns such codes into phrases for messages. Each
 * phrase is a clause without a capital or full stop, so a caller can set it behind words of its
 * own, and it is a string literal, which nobody frees.
 */
#include "core/files/FileErrors.h"
#include "platform/FileTypes.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA INT FileWriteError = FILE_OK;

const TCHAR* DescribeFileError(INT Error)
{
	switch (Error)
	{
	case FILE_OK: return "written";
	case FILE_ERROR_READ_ONLY: return "the device is read-only";
	case FILE_ERROR_ACCESS_DENIED: return "the file or its folder is read-only";
	case FILE_ERROR_LINK: return "the file is a link";
	case FILE_ERROR_INVALID_PATH: return "its path leads through a link out of the device";
	case FILE_ERROR_IS_DIRECTORY: return "a folder has its name";
	case FILE_ERROR_NOT_FOUND: return "its folder does not exist";
	case FILE_ERROR_NOT_DIRECTORY: return "a file stands where its folder should be";
	case FILE_ERROR_NO_DEVICE: return "the device's folder does not exist";
	case FILE_ERROR_NO_SPACE: return "the device is full";
	case FILE_ERROR_TOO_LARGE: return "it is larger than the file-size limit (ulimit -f)";
	case FILE_ERROR_NAME_TOO_LONG: return "its name is too long";
	case FILE_ERROR_TOO_MANY_OPEN: return "too many files are open";
	case FILE_ERROR_EXISTS: return "it is being written already";
	// Codes without a phrase of their own end here, so the answer is never null.
	default: return "the device reported an error";
	}
}
