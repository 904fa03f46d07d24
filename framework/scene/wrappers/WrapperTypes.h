#pragma once

namespace BuildComponent {

// Registers with the platform type registry the engine enumerations and asset references that the
// wrappers box (once; any later call does nothing). Their serializer binders are not registered: an
// application that wants them on the wire registers the enumerations with NetConvertFast2, alike on
// every peer.
void RegisterWrapperTypes();

}  // namespace BuildComponent
