// KRT's view of the running player and locale: the same answers as CSystemData.
#include "KRT/System.h"
#include "SystemData.h"

namespace KRT {

Tovrel::Ondra::S32 CSystem::GetCurrentPlayerID() { return CSystemData::Instance()->GetCurrentPlayerID(); }
Glib::ustring CSystem::GetLocale() { return CSystemData::Instance()->GetLocaleCode(); }

} // namespace KRT
