// What nearly every test reads besides Qt: GoogleTest, QTest and the shared
// test support.
#pragma once

#include <QTest>
#include <gtest/gtest.h>

#include "TestSupport.h"
