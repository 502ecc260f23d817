// What a view of the ride report shows, read as its QML reads it: the properties of the page it
// binds to (shell/report/report_pages.h) by name, each list model as the list of its rows, a row
// by its roles' names.
#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QQuickItem>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "shell/report/report_pages.h"

inline QVariantMap PageText(const QQuickItem* view) {
  QVariantMap text;
  const QObject* page = view ? view->property("page").value<QObject*>() : nullptr;
  if (!page) return text;
  const QMetaObject* meta = page->metaObject();
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    QVariant value = property.read(page);
    if (const TRowModel* rows = value.value<TRowModel*>()) {
      QVariantList list;
      for (int row = 0; row < rows->Count(); ++row) list.push_back(rows->Row(row));
      value = list;
    }
    text.insert(QString::fromLatin1(property.name()), value);
  }
  return text;
}
