// SPDX-License-Identifier: MIT
#include "ui/forms/accessible_roles.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <utility>

namespace forms {

namespace {

// Gives widgets an accessible role by storing it as a dynamic property, which a factory registered
// with Qt reads when an interface for the widget is wanted. For a progress bar, a named child
// object of the widget also holds the function that reads the percentage. The interface calls that
// function at each query, so no value is stored here, and a change is announced only when
// AccessibleValueChanged is called.
constexpr const char* kRoleProperty = "devezarAccessibleRole";

// Holds a progress bar's reading function; a child of the widget, so it goes with it.
class PercentSource : public QObject {
  public:
    PercentSource(QWidget* parent, std::function<int()> read)
        : QObject(parent), percent(std::move(read)) {
        setObjectName(QStringLiteral("devezarPercentSource"));
    }
    std::function<int()> percent;
};

// PercentSource has no Q_OBJECT macro, so findChild cannot tell it from another QObject by type;
// the name does that and must match the one set in the constructor. Null when the widget has no
// reading function.
PercentSource* PercentSourceOf(QObject* widget) {
    return widget->findChild<PercentSource*>(QStringLiteral("devezarPercentSource"),
                                             Qt::FindDirectChildrenOnly);
}

class RoleWidget : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    RoleWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // Has to agree with child() and indexOfChild(), or a client walking the tree would meet
    // children that the count denies.
    int childCount() const override {
        return role() == QAccessible::ProgressBar ? 0 : QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override {
        return role() == QAccessible::ProgressBar ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return role() == QAccessible::ProgressBar ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value && Source() != nullptr) {
            return QString::number(Source()->percent()) + u'%';
        }
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // currentValue() calls the source without a check, so the value interface is handed out
        // only while there is one.
        if (type == QAccessible::ValueInterface && Source() != nullptr) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return Source()->percent(); }
    void setCurrentValue(const QVariant&) override {}  // the batch sets the bar, never the user
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

  private:
    PercentSource* Source() const { return PercentSourceOf(widget()); }
};

QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRoleProperty);
    // Null leaves a widget without a stored role to Qt's other factories.
    if (!role.isValid()) return nullptr;
    return new RoleWidget(static_cast<QWidget*>(object),
                          static_cast<QAccessible::Role>(role.toInt()));
}

void InstallFactoryOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(RoleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    InstallFactoryOnce();
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void SetAccessibleProgressBar(QWidget* widget, std::function<int()> percent) {
    // The old source goes first: with two children of the same name, the lookup could still find
    // the old one.
    delete PercentSourceOf(widget);
    new PercentSource(widget, std::move(percent));
    SetAccessibleRole(widget, QAccessible::ProgressBar);
}

void AccessibleValueChanged(QWidget* widget) {
    if (!QAccessible::isActive()) return;
    const PercentSource* source = PercentSourceOf(widget);
    if (source == nullptr) return;
    QAccessibleValueChangeEvent event(widget, source->percent());
    QAccessible::updateAccessibility(&event);
}

}  // namespace forms
