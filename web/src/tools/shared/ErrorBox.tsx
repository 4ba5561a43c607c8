/** The error box every tool shows above its controls; line breaks in the message are kept. */
export function ErrorBox({ message }: { message: string | null }) {
  if (!message) return null;
  return (
    <div
      role="alert"
      className="rounded-md px-3 py-2 text-sm whitespace-pre-wrap"
      style={{
        color: 'var(--color-error)',
        background: 'color-mix(in srgb, var(--color-error) 10%, transparent)',
        borderLeft: '3px solid var(--color-error)',
      }}
    >
      {message}
    </div>
  );
}
