// Out-of-line anchors of the prompt interfaces.
#include "platform/user_prompt.h"
