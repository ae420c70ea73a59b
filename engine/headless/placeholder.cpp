// An empty function: calling it has no effect.
void pyxaloPlatformPlaceholder() {}
