#pragma once

// The one place the desktop front end pulls in OpenGL. The core-profile header declares every
// entry point up to 4.6; Mesa's dispatch library exports them, so no loader is needed on Linux.
// The renderer only calls what a 3.3 core context guarantees.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
