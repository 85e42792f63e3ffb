// The object the shared precompiled headers are built beside; it holds nothing.
