#include "core/base/Types.h"
#include "net/channel/Channel.h"
