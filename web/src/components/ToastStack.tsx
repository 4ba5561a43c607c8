import { X } from 'lucide-react';
import { useToastStore, type ToastVariant } from '../stores/toastStore';

const toastColors: Record<ToastVariant, { background: string; border: string; text: string }> = {
  error: {
    background: 'color-mix(in srgb, var(--color-error) 10%, var(--color-surface))',
    border: 'var(--color-error)',
    text: 'var(--color-error)',
  },
  success: {
    background: 'color-mix(in srgb, var(--color-success) 10%, var(--color-surface))',
    border: 'var(--color-success)',
    text: 'var(--color-success)',
  },
  info: {
    background: 'color-mix(in srgb, var(--color-accent) 10%, var(--color-surface))',
    border: 'var(--color-accent)',
    text: 'var(--color-text)',
  },
};

const slideInCss =
  '@keyframes slideIn{from{opacity:0;transform:translateX(20px)}to{opacity:1;transform:translateX(0)}}' +
  '.animate-slide-in{animation:slideIn 200ms ease-out}';

export function ToastStack() {
  const toasts = useToastStore((s) => s.toasts);
  const removeToast = useToastStore((s) => s.removeToast);
  if (toasts.length === 0) return null;
  return (
    <div
      className="fixed flex flex-col"
      role="status"
      aria-live="polite"
      style={{ right: 16, bottom: 16, zIndex: 50, gap: 8, maxWidth: 384 }}
    >
      <style>{slideInCss}</style>
      {toasts.map((toast) => {
        const colors = toastColors[toast.variant];
        return (
          <div
            key={toast.id}
            data-variant={toast.variant}
            className="animate-slide-in flex items-start shadow-lg"
            style={{
              gap: 8,
              borderRadius: 8,
              padding: '10px 12px',
              fontSize: 14,
              background: colors.background,
              borderLeft: `3px solid ${colors.border}`,
              color: colors.text,
            }}
          >
            <span style={{ flex: 1, overflowWrap: 'anywhere' }}>{toast.message}</span>
            <button
              type="button"
              className="btn-icon"
              aria-label="Dismiss"
              onClick={() => removeToast(toast.id)}
              style={{ color: colors.text, borderRadius: 4, cursor: 'pointer' }}
            >
              <X size={14} aria-hidden="true" />
            </button>
          </div>
        );
      })}
    </div>
  );
}
