#include "kit/Date.hpp"
