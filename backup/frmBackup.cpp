#include "frmBackup.h"

#include "cmnResource.h"

frmBackup::frmBackup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBackup"));
    setProperty(cmnResource::TagProperty, 1);
    cmnResource::LoadLocalizedResources(this, QStringLiteral("Backup"));
    resize(480, 320);
}
