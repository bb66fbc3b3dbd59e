#pragma once

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

// The application id, also the program name.
#define MY_APPLICATION_ID "com.tolbrenn.gps.operations"

MyApplication* my_application_new();
